import static java.nio.charset.StandardCharsets.UTF_8;

import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.*;
import javax.jms.*;
import org.apache.activemq.ActiveMQConnectionFactory;

/** The Java JMS client, as the other end of tests and as the reference of benchmarks. JmsPeer.h has the usage. */
public class JmsPeer {
  static final PrintStream out = new PrintStream(System.out, true, UTF_8);
  static Connection connection;
  static Session session;
  static javax.jms.Queue queue;

  public static void main(String[] arguments) throws Exception {
    var factory = new ActiveMQConnectionFactory(arguments[1]);
    factory.getPrefetchPolicy().setAll(0);
    factory.setWatchTopicAdvisories(false);
    String idPrefix = System.getenv("JMS_ID_PREFIX");
    if (idPrefix != null) factory.setConnectionIDPrefix(unescaped(idPrefix));
    connection = factory.createConnection();
    try {
      connection.start();
      session = connection.createSession(true, Session.SESSION_TRANSACTED);
      queue = session.createQueue(unescaped(arguments[2]));
      var lines = new String(System.in.readAllBytes(), UTF_8).lines().toList();
      switch (arguments[0]) {
        case "send" -> { for (String line : lines) send(line.split("\t")); }
        case "receive" -> { for (String file : lines) receive(Path.of(file)); }
        default -> serve(lines.get(0));
      }
      session.commit();
    } finally {
      connection.close();
    }
  }

  static void send(String[] fields) throws Exception {
    Message message = newMessage(fields[0], Files.readAllBytes(Path.of(fields[1])));
    for (String field : Arrays.copyOfRange(fields, 2, fields.length)) {
      String[] parts = field.split("=", 2);
      set(message, parts[0], unescaped(parts[1]));
    }
    session.createProducer(queue).send(message);
    out.println(escaped(message.getJMSMessageID()));
  }

  static Message newMessage(String kind, byte[] body) throws JMSException {
    if (kind.equals("text")) return session.createTextMessage(new String(body, UTF_8));
    if (kind.equals("map")) {
      MapMessage message = session.createMapMessage();
      message.setBytes("body", body);
      return message;
    }
    if (kind.equals("object")) return session.createObjectMessage(new String(body, UTF_8));
    if (kind.equals("stream")) {
      StreamMessage message = session.createStreamMessage();
      message.writeBytes(body);
      return message;
    }
    BytesMessage message = session.createBytesMessage();
    message.writeBytes(body);
    return message;
  }

  static void set(Message message, String key, String value) throws JMSException {
    String name = key.substring(key.indexOf(':') + 1);
    switch (key.split(":")[0]) {
      case "correlation" -> message.setJMSCorrelationID(value);
      case "type" -> message.setJMSType(value);
      case "replyTo" -> message.setJMSReplyTo(
          value.startsWith("topic://") ? session.createTopic(value.substring(8)) : session.createQueue(value.substring(8)));
      case "Boolean" -> message.setBooleanProperty(name, Boolean.parseBoolean(value));
      case "Short" -> message.setShortProperty(name, Short.parseShort(value));
      case "Integer" -> message.setIntProperty(name, Integer.parseInt(value));
      case "Long" -> message.setLongProperty(name, Long.parseLong(value));
      case "Double" -> message.setDoubleProperty(name, Double.parseDouble(value));
      default -> message.setStringProperty(name, value);
    }
  }

  static void receive(Path file) throws Exception {
    MessageConsumer consumer = session.createConsumer(queue);
    Message message = consumer.receive(60_000);
    var fields = new ArrayList<String>();
    if (message instanceof TextMessage text) {
      fields.add("text");
      Files.writeString(file, text.getText());
    } else if (message instanceof MapMessage map) {
      fields.add("map");
      Files.write(file, map.getBytes("body"));
    } else if (message instanceof ObjectMessage object) {
      fields.add("object");
      Files.writeString(file, (String) object.getObject());
    } else if (message instanceof StreamMessage stream) {
      fields.add("stream");
      Files.write(file, (byte[]) stream.readObject());
    } else {
      byte[] body = new byte[(int) ((BytesMessage) message).getBodyLength()];
      if (body.length > 0) ((BytesMessage) message).readBytes(body);
      fields.add("bytes");
      Files.write(file, body);
    }
    fields.add(message.getJMSMessageID());
    if (message.getJMSDeliveryMode() != DeliveryMode.PERSISTENT) fields.add("transient");
    if (message.getJMSRedelivered()) fields.add("redelivered");
    if (message.getJMSCorrelationID() != null) fields.add("correlation=" + message.getJMSCorrelationID());
    if (message.getJMSType() != null) fields.add("type=" + message.getJMSType());
    if (message.getJMSReplyTo() != null) fields.add("replyTo=" + message.getJMSReplyTo());
    for (Enumeration<?> names = message.getPropertyNames(); names.hasMoreElements(); ) {
      String name = (String) names.nextElement();
      Object value = message.getObjectProperty(name);
      fields.add(value.getClass().getSimpleName() + ":" + name + "=" + value);
    }
    out.println(escaped(String.join("\t", fields)));
    session.commit();
    consumer.close();
  }

  static void serve(String body) throws JMSException {
    Session control = connection.createSession(false, Session.AUTO_ACKNOWLEDGE);
    MessageConsumer orders = control.createConsumer(control.createQueue(queue.getQueueName() + ".orders"));
    MessageProducer results = control.createProducer(control.createQueue(queue.getQueueName() + ".results"));
    MessageProducer producer = session.createProducer(queue);
    var ids = new ArrayList<String>();
    for (;;) {
      String[] order = ((TextMessage) orders.receive()).getText().split(" ");
      int count = Integer.parseInt(order[1]);
      int putsACommit = order.length > 2 ? Integer.parseInt(order[2]) : 1;
      if (order[0].equals("put")) ids.clear();
      long start = System.nanoTime();
      MessageConsumer consumer = order[0].equals("get") ? session.createConsumer(queue) : null;
      for (int i = 0; i < count; ++i) {
        switch (order[0]) {
          case "put" -> {
            Message message = session.createTextMessage(body);
            producer.send(message);
            if ((i + 1) % putsACommit == 0 || i + 1 == count) session.commit();
            ids.add(message.getJMSMessageID());
          }
          case "get" -> take(consumer);
          default -> {
            MessageConsumer selective = session.createConsumer(queue, "JMSMessageID='" + ids.get(i) + "'");
            take(selective);
            selective.close();
          }
        }
      }
      long elapsed = System.nanoTime() - start;
      if (consumer != null) consumer.close();
      results.send(control.createTextMessage(Long.toString(elapsed)));
    }
  }

  static void take(MessageConsumer consumer) throws JMSException {
    ((TextMessage) consumer.receive(60_000)).getText();
    session.commit();
  }

  /** The text with each backslash, u and four hexadecimal digits replaced by that UTF-16 unit. */
  static String unescaped(String text) {
    var units = new StringBuilder();
    for (int i = 0; i < text.length(); ++i) {
      if (text.startsWith("\\u", i) && i + 6 <= text.length()) {
        units.append((char) Integer.parseInt(text.substring(i + 2, i + 6), 16));
        i += 5;
      } else {
        units.append(text.charAt(i));
      }
    }
    return units.toString();
  }

  /** The text with each half of a surrogate pair that stands alone written as a backslash, u and four digits. */
  static String escaped(String text) {
    var shown = new StringBuilder();
    text.codePoints().forEach(c -> {
      if (c >= Character.MIN_SURROGATE && c <= Character.MAX_SURROGATE) {
        shown.append(String.format("\\u%04x", c));
      } else {
        shown.appendCodePoint(c);
      }
    });
    return shown.toString();
  }
}
